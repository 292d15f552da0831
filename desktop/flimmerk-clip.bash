# bash completion for flimmerk-clip. The subcommands and each one's options
# are read from the program's own --help, so they follow what it offers.

_flimmerk_clip() {
    local cur prev words cword
    _init_completion || return

    local sub= i
    for ((i = 1; i < cword; i++)); do
        case "${words[i]}" in
        -*) ;;
        *) sub=${words[i]}; break ;;
        esac
    done

    if [[ -z $sub ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '--help --version' -- "$cur"))
        else
            local subs
            subs=$("$1" --help 2>/dev/null | awk '/^  [a-z]+ / { print $1 }')
            COMPREPLY=($(compgen -W "$subs" -- "$cur"))
        fi
        return
    fi

    # An option's value, as the usage line names it: "-o OUT.png" a file,
    # "--format json-hash|json-array" one of those words, "--scale N" a number.
    if [[ $prev == -* ]]; then
        local value
        value=$("$1" "$sub" --help 2>/dev/null | grep -oE -- "$prev [^] []+" | head -n1)
        value=${value#"$prev "}
        case $value in
        '') ;;
        *'|'*) COMPREPLY=($(compgen -W "${value//|/ }" -- "$cur")); return ;;
        *.* | F | FILE) _filedir; return ;;
        *) return ;;
        esac
    fi

    if [[ $cur == -* ]]; then
        local options
        options=$("$1" "$sub" --help 2>/dev/null | grep -o -- '--[a-z][a-z-]*' | sort -u)
        COMPREPLY=($(compgen -W "$options --help -o" -- "$cur"))
        return
    fi

    case $sub in
    import) _filedir '@(png|gif)' ;;
    thumbnail) _filedir ;;
    *) _filedir '@(CLI|cli)' ;;
    esac
}
complete -F _flimmerk_clip flimmerk-clip
