# bash completion for sondrel-render
# Candidates are one per line, so file names with blanks stay whole; bash
# quotes them as it inserts them (-o filenames).
_sondrel_render_words() {
  mapfile -t COMPREPLY < <(compgen "$@")
}

# The word being completed as the file name it stands for: without an opening
# quote, and with backslash escapes undone (no eval: the text is the user's).
_sondrel_render_unquote() {
  local word=$1 plain="" i
  case $word in
    \"* | \'*) printf '%s' "${word:1}"; return ;;
  esac
  for ((i = 0; i < ${#word}; i++)); do
    if [[ ${word:i:1} == \\ && $((i + 1)) -lt ${#word} ]]; then
      i=$((i + 1))
    fi
    plain+=${word:i:1}
  done
  printf '%s' "$plain"
}

_sondrel_render() {
  local cur prev file
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  file=$(_sondrel_render_unquote "$cur")
  case $prev in
    --bundle | --output-dir) _sondrel_render_words -d -- "$file"; return ;;
    --automation | --state-in | --state-out | --response) _sondrel_render_words -f -- "$file"; return ;;
    --bit-depth) _sondrel_render_words -W "16 24 32" -- "$cur"; return ;;
    --format) _sondrel_render_words -W "wav flac aiff ogg opus mp3" -- "$cur"; return ;;
    --dither) _sondrel_render_words -W "tpdf none" -- "$cur"; return ;;
    --class | --set | --program | --block-size | --gain | --normalize | --jobs) return ;;
  esac
  if [[ $cur == -* ]]; then
    _sondrel_render_words -W "--help --version --list --verbose --bundle --class --set
      --program --automation --block-size --bit-depth --dither --gain --normalize --allow-clip --allow-short
      --upmix --state-in --state-out --response --demo --output-dir --recursive --format
      --jobs --overwrite" -- "$cur"
    return
  fi
  _sondrel_render_words -f -- "$file"
}
complete -o filenames -F _sondrel_render sondrel-render
