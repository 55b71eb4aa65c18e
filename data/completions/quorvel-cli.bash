# bash completion for quorvel-cli
_quorvel_cli()
{
    local cur prev words cword
    _init_completion || return

    local commands="format validate fix convert jwt"
    local formats="json yaml xml toml properties"

    if ((cword == 1)); then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    case $prev in
        --from | --to)
            COMPREPLY=($(compgen -W "$formats" -- "$cur"))
            return
            ;;
        -o | --output)
            _filedir
            return
            ;;
    esac

    case ${words[1]} in
        convert)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--from --to --output --help" -- "$cur"))
                return
            fi
            ;;
        fix)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--explain --output --help" -- "$cur"))
                return
            fi
            ;;
        jwt)
            COMPREPLY=($(compgen -W "--help" -- "$cur"))
            return
            ;;
        format)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--output --help" -- "$cur"))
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
