# bash completion for sondrel-render
_sondrel_render() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  case $prev in
    --bundle) COMPREPLY=($(compgen -d -- "$cur")); return ;;
    --output-dir) COMPREPLY=($(compgen -d -- "$cur")); return ;;
    --automation | --state-in | --state-out | --response) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    --bit-depth) COMPREPLY=($(compgen -W "16 24 32" -- "$cur")); return ;;
    --format) COMPREPLY=($(compgen -W "wav flac aiff ogg opus mp3" -- "$cur")); return ;;
    --dither) COMPREPLY=($(compgen -W "tpdf none" -- "$cur")); return ;;
    --class | --set | --program | --block-size | --gain | --normalize | --jobs) return ;;
  esac
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "--help --version --list --verbose --bundle --class --set
      --program --automation --block-size --bit-depth --dither --gain --normalize --allow-clip --allow-short
      --upmix --state-in --state-out --response --demo --output-dir --recursive --format
      --jobs --overwrite" -- "$cur"))
    return
  fi
  COMPREPLY=($(compgen -f -- "$cur"))
}
complete -o filenames -F _sondrel_render sondrel-render
