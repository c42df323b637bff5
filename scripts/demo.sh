#!/usr/bin/env bash
# Builds the Linux host and runs it on a short realistic session: a few requests as a
# browser extension sends them, with a private settings folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh
bash scripts/build.sh linux >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LUMBEX_CONFIG_DIR=$work/settings
echo "settings folder: $LUMBEX_CONFIG_DIR"
# One browser connection: the basic actions, a custom reply command of the default settings,
# an outdated action, a print request and a frame that is no request, each answered in order.
python3 tools/frame_client.py build/linux/host/host \
  '{"action":"ping","_messageId":"1"}' \
  '{"action":"echo","data":"Merhaba","_messageId":"2"}' \
  '{"action":"greeting","_messageId":"3"}' \
  '{"action":"time","_messageId":"4"}' \
  '["test","object","5"]' \
  '{"action":"config","data":"test_file_access","_messageId":"6"}' \
  '{"action":"system_info","_messageId":"7"}' \
  '{"action":"save_config","data":"{}","_messageId":"8"}' \
  '{"action":"baski_png","data":"{}","_messageId":"9"}' \
  '{"action":"yazdir","_messageId":"10"}' \
  'not json'
