# bash completion for ravelor, ravelor-sweep and ravelor-sweep-mpi,
# installed under each name: options, files for the options that take one,
# a sweep's CSV or JSON lines for the plot, compare and report forms, and
# devices and files for the workload's devices.

# ravelor: eight numbers, then the devices; --help or --version alone.
_ravelor() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  COMPREPLY=()
  if ((COMP_CWORD == 1)) && [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "--help --version" -- "$cur"))
  elif ((COMP_CWORD >= 9)); then
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}

# What the plot form draws from: a sweep's CSV or JSON lines, or a folder
# on the way to one.
_ravelor_sweep_results() {
  COMPREPLY=($(compgen -d -- "$1") $(compgen -f -X '!*.csv' -- "$1") $(compgen -f -X '!*.jsonl' -- "$1"))
}

# A list of block sizes: the sizes users type most, offered for the item
# after the list's last comma, less those already in it.
_ravelor_sweep_sizes() {
  local head="" last=$1 s
  [[ $1 == *,* ]] && head=${1%,*}, last=${1##*,}
  local -a offers=()
  for s in 512 1k 2k 4k 8k 16k 32k 64k 128k 256k 512k 1m 2m 4m 8m 16m; do
    [[ ,$head == *,$s,* ]] || offers+=("$s")
  done
  COMPREPLY=($(compgen -P "$head" -W "${offers[*]}" -- "$last"))
}

_ravelor_sweep() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD - 1]}
  if ((COMP_CWORD > 1)) && [[ ${COMP_WORDS[1]} == plot ]]; then
    case $prev in
      plot) _ravelor_sweep_results "$cur" ;;
      --plot) COMPREPLY=($(compgen -f -- "$cur")) ;;
      *) COMPREPLY=($(compgen -W "--plot" -- "$cur")) ;;
    esac
    return
  fi
  if ((COMP_CWORD > 1)) && [[ ${COMP_WORDS[1]} == compare ]]; then
    case $prev in
      --plot) COMPREPLY=($(compgen -f -- "$cur")) ;;
      --fail-if-slower | --fail-if-p99-up) COMPREPLY=() ;;
      *)
        if [[ $cur == -* ]]; then
          COMPREPLY=($(compgen -W "--json --plot --fail-if-slower --fail-if-p99-up" -- "$cur"))
        else
          _ravelor_sweep_results "$cur"
        fi
        ;;
    esac
    return
  fi
  # The report form: a sweep's files, then the page.
  if ((COMP_CWORD > 1)) && [[ ${COMP_WORDS[1]} == report ]]; then
    case $prev in
      -o) COMPREPLY=($(compgen -f -- "$cur")) ;;
      *)
        _ravelor_sweep_results "$cur"
        [[ $cur == -* ]] && COMPREPLY=($(compgen -W "-o" -- "$cur"))
        ;;
    esac
    return
  fi
  case $prev in
    --csv | --json | --ravelor | --plomet | --plot | --html)
      COMPREPLY=($(compgen -f -- "$cur"))
      return
      ;;
    --workdir)
      COMPREPLY=($(compgen -d -- "$cur"))
      return
      ;;
    --bs)
      _ravelor_sweep_sizes "$cur"
      return
      ;;
    -c | --copies | -r | --repeats | --read | --rand | --seconds | --ramp | --slot | --run-timeout)
      COMPREPLY=()
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "-c --copies -r --repeats --bs --read --rand --yes --csv --json --plot --html --seconds --ramp --slot --run-timeout --ravelor --plomet --workdir --keep-records --verify -h --help -V --version" -- "$cur"))
    return
  fi
  COMPREPLY=($(compgen -f -- "$cur"))
  # The plot, compare and report forms are a first word.
  ((COMP_CWORD == 1)) && COMPREPLY+=($(compgen -W "plot compare report" -- "$cur"))
  return 0
}
complete -o filenames -F _ravelor ravelor
complete -o filenames -F _ravelor_sweep ravelor-sweep ravelor-sweep-mpi
