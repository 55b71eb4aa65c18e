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
        -o | --output | --schema)
            _filedir
            return
            ;;
        --alg)
            COMPREPLY=($(compgen -W "HS256 HS384 HS512 RS256 RS384 RS512 PS256 PS384 PS512 ES256 ES384 ES512 EdDSA" -- "$cur"))
            return
            ;;
        --secret-encoding)
            COMPREPLY=($(compgen -W "text base64 base64url" -- "$cur"))
            return
            ;;
        -k | --key | --payload | --header)
            _filedir
            return
            ;;
        --secret | --leeway)
            return
            ;;
        --schema-dir)
            _filedir -d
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
            if [[ ${words[2]} == sign ]]; then
                COMPREPLY=($(compgen -W "--alg --key --secret --secret-encoding --payload --header --help" -- "$cur"))
            elif ((cword == 2)) && [[ $cur != -* ]]; then
                COMPREPLY=($(compgen -W "sign" -- "$cur"))
            else
                COMPREPLY=($(compgen -W "--key --secret --secret-encoding --leeway --help" -- "$cur"))
            fi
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
        validate)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--schema --schema-dir --formats --from --help" -- "$cur"))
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
