#!/bin/sh
# Each folder of core/ and app/ includes only the folders its README.md allows: the parts below
# it in docs/architecture.md's map. Prints every include that breaks the rule; fails on any.
set -u
root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2

# folder: the folders it may include besides itself
allowed() {
  case $1 in
    core/file) echo "" ;;
    core/text) echo "core/file" ;;
    core/page) echo "core/file core/text" ;;
    core/edit) echo "core/file core/text core/page" ;;
    core/search) echo "core/file core/text core/page" ;;
    core/map) echo "core/file" ;;
    core/sums) echo "core/file core/text core/page core/search core/map" ;;
    core/command) echo "core/file core/text core/page core/edit core/search core/sums core/map" ;;
    core/cli) echo "core/file core/text core/page core/edit core/search core/sums core/map core/command" ;;
    app/platform) echo "core/*" ;;
    app/dialogs) echo "core/* app/platform" ;;
    app/dump) echo "core/* app/platform" ;;
    app/form) echo "core/* app/platform app/dialogs app/dump" ;;
    *) echo "-" ;;
  esac
}

status=0
for dir in core/* app/*; do
  [ -d "$dir" ] || continue
  rules=$(allowed "$dir")
  if [ "$rules" = "-" ]; then
    echo "$dir: a folder the rules do not know"
    status=1
    continue
  fi
  for file in "$dir"/*.h "$dir"/*.cpp; do
    [ -f "$file" ] || continue
    for included in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\(\(core\|app\)\/[^"]*\)".*/\1/p' "$file"); do
      folder=${included%/*}
      [ "$folder" = "$dir" ] && continue
      ok=0
      for rule in $rules; do
        case $folder in
          $rule) ok=1 ;;
        esac
      done
      if [ $ok = 0 ]; then
        echo "$file includes $included"
        status=1
      fi
    done
  done
done
exit $status
