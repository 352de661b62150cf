#!/usr/bin/env bash
# Fails when a QML file names a property that the window object or one of its lists does not
# have. qmllint knows both types from the module Kavelo.Window in the build's QML folder; a
# misspelt name would otherwise only read as undefined when the view runs.
# Usage: check_qml_window_names.sh <qmllint> <build QML folder> <ui folder>
set -u
qmllint="$1"
import_dir="$2"
ui_dir="$3"
cd "$ui_dir" || exit 1
mapfile -t files < <(find . -name '*.qml' | sort)
hits=$("$qmllint" -I "$import_dir" "${files[@]}" 2>&1 | grep -E 'not found on type "kavelo::app::')
if [ -n "$hits" ]; then
  echo "names the window object does not have:"
  echo "$hits"
  exit 1
fi
echo "every name of the window object used in QML exists (${#files[@]} files)"
