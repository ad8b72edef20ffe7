# bash completion for ravelor-sweep: its options, files for the options
# that take one (and the CSV of its plot form), and devices and files for
# the workload's devices.
_ravelor_sweep() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD - 1]}
  case $prev in
    --csv | --json | --ravelor | --plomet | --plot | plot)
      COMPREPLY=($(compgen -f -- "$cur"))
      return
      ;;
    --workdir)
      COMPREPLY=($(compgen -d -- "$cur"))
      return
      ;;
    -c | --copies | -r | --repeats)
      COMPREPLY=()
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "-c --copies -r --repeats --csv --json --plot --ravelor --plomet --workdir --keep-records -h --help -V --version" -- "$cur"))
    return
  fi
  COMPREPLY=($(compgen -f -- "$cur"))
}
complete -o filenames -F _ravelor_sweep ravelor-sweep
