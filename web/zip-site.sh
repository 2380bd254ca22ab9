#!/bin/sh
# zip-site.sh SITE ZIP SOURCE: the site's files under solve3-web/ in ZIP, in
# name order, each with the time of SOURCE's last commit (or of
# SOURCE_DATE_EPOCH), so that the same site always gives the same bytes.
set -eu
site=$1 zip=$2 source=$3
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source" log -1 --format=%ct 2>/dev/null || echo 0)}
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp -R "$site" "$stage/solve3-web"
find "$stage/solve3-web" -exec touch -h -d "@$epoch" {} +
rm -f "$zip"
(cd "$stage" && find solve3-web | LC_ALL=C sort | TZ=UTC zip -X -q -D -@ "$zip.part")
mv "$zip.part" "$zip"
