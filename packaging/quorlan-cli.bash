# bash completion for quorlan-cli

_quorlan_cli() {
    local cur prev words cword
    _init_completion -s || return

    case $prev in
        --open | --save)
            _filedir qlf
            return
            ;;
        --grid | --probability-map | --ensemble-statistics | --realization-table)
            _filedir csv
            return
            ;;
        --picture)
            _filedir '@(png|svg|pdf|bmp|emf)'
            return
            ;;
        --ages-picture)
            _filedir '@(png|svg)'
            return
            ;;
        --contours | --analysis | --elements | --write-elements)
            _filedir '@(geojson|json)'
            return
            ;;
        --report)
            _filedir
            return
            ;;
        --problem)
            local kinds
            kinds=$("$1" --help 2>/dev/null | sed -n 's/^  --problem TYPE *\(.*\) (or .*/\1/p' | tr -d ,)
            COMPREPLY=($(compgen -W "$kinds" -- "$cur"))
            return
            ;;
        --aquifer)
            COMPREPLY=($(compgen -W "confined unconfined" -- "$cur"))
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
        --well | --segment | --threads | --size | --pathline | --backward-pathline | \
            --water-table-pathlines | --well-pathlines | --isochrones | --time-markers | --time-limit | \
            --flux-line | --realizations | --seed | --vary | --correlate | --map-nodes | --base | --reference | \
            --head-well | --river | --drain | --resistance | --width | --line-sink | --wall | --leaky-wall | \
            --recharge | --recharge-area | --inhomogeneity | --boundary | --probe | --reach-zone)
            return
            ;;
    esac

    [[ $was_split ]] && return

    if [[ $cur == -* ]]; then
        # The help names some options again inside the text of others; offer each once.
        COMPREPLY=($(compgen -W '$(_parse_help "$1" | sort -u)' -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    fi
} &&
    complete -F _quorlan_cli quorlan-cli
