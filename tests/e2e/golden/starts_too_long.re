Error:  starting 254 copies took [0-9]+\.[0-9][0-9][0-9] s, longer than the 3 s start allowance
