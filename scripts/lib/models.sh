# SPDX-License-Identifier: MIT
# The panel models of cmake/PanelModels.txt, for the scripts (source it from the repository's
# top folder).
#   models_all       every model, the executable's own first
#   models_linked    the models that are links to the first
#   model_sets NAME  the digit sets its settings file ends in
models_file=${models_file:-$(pwd)/cmake/PanelModels.txt}
models_all() { awk '!/^[ \t]*(#|$)/ { printf "%s%s", sep, $1; sep = " " } END { print "" }' "$models_file"; }
models_linked() { models_all | awk '{ for (i = 2; i <= NF; ++i) printf "%s%s", (i > 2 ? " " : ""), $i; print "" }'; }
model_sets() { awk -v m="$1" '!/^[ \t]*#/ && $1 == m { print $2; found = 1 } END { exit !found }' "$models_file"; }
