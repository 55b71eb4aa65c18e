# fish completion for quorvel-cli
set -l commands format validate fix convert jwt
set -l formats json yaml xml toml properties

complete -c quorvel-cli -f -n "not __fish_seen_subcommand_from $commands" -a format -d 'Print the document as pretty JSON'
complete -c quorvel-cli -f -n "not __fish_seen_subcommand_from $commands" -a validate -d 'Check that the document is JSON'
complete -c quorvel-cli -f -n "not __fish_seen_subcommand_from $commands" -a fix -d 'Repair text that almost is JSON'
complete -c quorvel-cli -f -n "not __fish_seen_subcommand_from $commands" -a convert -d 'Convert between the five formats'
complete -c quorvel-cli -f -n "not __fish_seen_subcommand_from $commands" -a jwt -d 'Decode a JSON Web Token'
complete -c quorvel-cli -n "not __fish_seen_subcommand_from $commands" -s V -l version -d 'Print the version'
complete -c quorvel-cli -s h -l help -d 'Print the usage'
complete -c quorvel-cli -x -n "__fish_seen_subcommand_from convert" -l from -a "$formats" -d 'Format of the input'
complete -c quorvel-cli -x -n "__fish_seen_subcommand_from convert" -l to -a "$formats" -d 'Format of the output'
complete -c quorvel-cli -n "__fish_seen_subcommand_from fix" -l explain -d 'List each repair on standard error'
complete -c quorvel-cli -r -F -n "__fish_seen_subcommand_from format fix convert" -s o -l output -d 'Write to this file, replaced once complete'
complete -c quorvel-cli -F -n "__fish_seen_subcommand_from format validate fix convert"
