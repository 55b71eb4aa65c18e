# bash completion for quorvel-cli
_quorvel_cli()
{
    local cur prev words cword
    _init_completion || return

    local commands="format validate fix convert jwt query diff patch"
    local formats="json yaml xml toml properties"

    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    case $prev in
        --key)
            return
            ;;
        --from | --to)
            COMPREPLY=($(compgen -W "$formats" -- "$cur"))
            return
            ;;
        -o | --output)
            _filedir
            return
            ;;
        --encoding)
            COMPREPLY=($(compgen -W "UTF-8 UTF-16 UTF-16LE UTF-16BE UTF-32 ISO-8859-1 ISO-8859-15 WINDOWS-1252" -- "$cur"))
            return
            ;;
    esac

    case ${words[1]} in
        convert)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--from --to --encoding --output --help" -- "$cur"))
                return
            fi
            ;;
        fix)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--explain --output --help" -- "$cur"))
                return
            fi
            ;;
        validate)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--lines --help" -- "$cur"))
                return
            fi
            ;;
        jwt)
            COMPREPLY=($(compgen -W "--help" -- "$cur"))
            return
            ;;
        format)
            if [[ $prev == --indent ]]; then
                COMPREPLY=($(compgen -W "1 2 3 4 5 6 7 8" -- "$cur"))
                return
            fi
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--indent --tab --compact --sort-keys --ascii --lines --output --help" -- "$cur"))
                return
            fi
            ;;
        query)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--paths --help" -- "$cur"))
                return
            fi
            ;;
        diff)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--patch --key --from --help" -- "$cur"))
                return
            fi
            ;;
        patch)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--from --help" -- "$cur"))
                return
            fi
            ;;
        *)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--help" -- "$cur"))
                return
            fi
            ;;
    esac
    _filedir
} && complete -F _quorvel_cli quorvel-cli
