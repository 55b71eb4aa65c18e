# fish completion for quorvel-cli
set -l commands format validate fix convert jwt query
set -l formats json yaml xml toml properties

complete -c quorvel-cli -f -n "not __fish_seen_subcommand_from $commands" -a format -d 'Print the document as pretty JSON'
complete -c quorvel-cli -f -n "not __fish_seen_subcommand_from $commands" -a validate -d 'Check that the document is JSON'
complete -c quorvel-cli -f -n "not __fish_seen_subcommand_from $commands" -a fix -d 'Repair text that almost is JSON'
complete -c quorvel-cli -f -n "not __fish_seen_subcommand_from $commands" -a convert -d 'Convert between the five formats'
complete -c quorvel-cli -f -n "not __fish_seen_subcommand_from $commands" -a jwt -d 'Decode a JSON Web Token'
complete -c quorvel-cli -f -n "not __fish_seen_subcommand_from $commands" -a query -d 'Run a JSONPath query'
complete -c quorvel-cli -n "not __fish_seen_subcommand_from $commands" -s V -l version -d 'Print the version'
complete -c quorvel-cli -s h -l help -d 'Print the usage'
complete -c quorvel-cli -x -n "__fish_seen_subcommand_from convert" -l from -a "$formats" -d 'Format of the input'
complete -c quorvel-cli -x -n "__fish_seen_subcommand_from convert" -l to -a "$formats" -d 'Format of the output'
complete -c quorvel-cli -r -F -n "__fish_seen_subcommand_from format fix convert" -s o -l output -d 'Write to this file, replaced once complete'
complete -c quorvel-cli -x -n "__fish_seen_subcommand_from convert" -l encoding -a "UTF-8 UTF-16 UTF-16LE UTF-16BE UTF-32 ISO-8859-1 ISO-8859-15 WINDOWS-1252" -d 'Encoding of the input'
complete -c quorvel-cli -F -n "__fish_seen_subcommand_from format validate fix convert query"
complete -c quorvel-cli -n "__fish_seen_subcommand_from query" -l paths -d 'Print normalized paths instead of values'
complete -c quorvel-cli -n "__fish_seen_subcommand_from fix" -l explain -d 'List each repair on standard error'
complete -c quorvel-cli -x -n "__fish_seen_subcommand_from format" -l indent -a "1 2 3 4 5 6 7 8" -d 'Spaces per level'
complete -c quorvel-cli -n "__fish_seen_subcommand_from format" -l tab -d 'Indent by a tab'
complete -c quorvel-cli -n "__fish_seen_subcommand_from format" -l compact -d 'Write no white space'
complete -c quorvel-cli -n "__fish_seen_subcommand_from format" -l sort-keys -d 'Sort the members of every object'
complete -c quorvel-cli -n "__fish_seen_subcommand_from format" -l ascii -d 'Escape every character beyond ASCII'
complete -c quorvel-cli -n "__fish_seen_subcommand_from format validate" -l lines -d 'Read JSON Lines, each line a document'
