# bash completion for quib: its subcommands, their options, --number's types and file names.
_quib() {
  local cur prev words cword
  _init_completion || return
  local types="int8 uint8 int16le int16be uint16le uint16be int32le int32be uint32le uint32be int64le int64be uint64le uint64be float32le float32be float64le float64be binary octal windows-1252 utf-8 utf-16le utf-16be unixtime32le unixtime32be unixtime64le unixtime64be"
  if ((cword == 1)); then
    if [[ $cur == -* ]]; then
      mapfile -t COMPREPLY < <(compgen -W '--help --version --' -- "$cur")
    else
      mapfile -t COMPREPLY < <(compgen -W 'find dump diff patch inspect' -- "$cur")
      _filedir
    fi
    return
  fi
  local options
  case ${words[1]} in
    find)
      if [[ $prev == --number ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$types" -- "$cur")
        return
      fi
      options='--hex --text --number --all --count --first --backward --help'
      ;;
    dump)
      [[ $prev == @(-s|--skip|-n|--length) ]] && return
      options='--skip --length --xxd --squeeze --help'
      ;;
    diff) options='--verbose --first --help' ;;
    patch)
      [[ $prev == @(-e|--expect) ]] && return
      if [[ $prev == @(-f|--script) ]]; then
        _filedir
        return
      fi
      options='--expect --script --dry-run --help'
      ;;
    inspect) options='--help' ;;
    *)
      _filedir
      return
      ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
  else
    _filedir
  fi
}
complete -F _quib quib
