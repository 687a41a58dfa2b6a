# Sourced by the case runners: case_inputs SCRIPT sets dir (the script's
# folder), name, base, input (the .in beside it, or /dev/null) and args (the
# .args beside it, one a line, or the script's name) as the golden cases use
# them.
case_inputs() {
  dir=$(cd "$(dirname "$1")" && pwd)
  name=$(basename "$1")
  base=${name%.tvl}
  input=/dev/null
  [ -f "$dir/$base.in" ] && input="$dir/$base.in"
  args=("$name")
  [ -f "$dir/$base.args" ] && mapfile -t args < "$dir/$base.args"
  return 0
}
