# bash completion for quorlan-cli

_quorlan_cli() {
    local cur prev words cword
    _init_completion -s || return

    case $prev in
        --open | --save)
            _filedir qlf
            return
            ;;
        --grid)
            _filedir csv
            return
            ;;
        --picture)
            _filedir '@(png|svg|pdf|bmp|emf)'
            return
            ;;
        --contours)
            _filedir '@(geojson|json)'
            return
            ;;
        --report)
            _filedir
            return
            ;;
        --problem)
            COMPREPLY=($(compgen -W 'single multiple layered wells' -- "$cur"))
            return
            ;;
        --example)
            COMPREPLY=($(compgen -W "$("$1" --list-examples 2>/dev/null | cut -f1)" -- "$cur"))
            return
            ;;
        --set)
            local fields
            fields=$("$1" --help 2>/dev/null | sed -n 's/^Fields for --set://p')
            compopt -o nospace
            COMPREPLY=($(compgen -W "$fields" -S = -- "$cur"))
            return
            ;;
        --well | --segment | --threads | --size)
            return
            ;;
    esac

    [[ $was_split ]] && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '$(_parse_help "$1")' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    fi
} &&
    complete -F _quorlan_cli quorlan-cli
