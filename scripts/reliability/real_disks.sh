#!/usr/bin/env bash
# Saves on real refusing disks, in a private mount namespace: a 64 KiB tmpfs filled to the last
# block (ENOSPC) and a tmpfs remounted read-only (EROFS). The save-heavy helper first saves on
# the healthy disk, then the disk refuses and it saves 25 rounds more: both old files must stay
# byte for byte, and each refusal be said once. Prints one tab-separated row per disk:
# case, outcome, old store kept, old stage file kept, store lines, stage lines, first line said.
# Prints "unavailable<TAB>why" when mounts are not allowed here.
#
#   real_disks.sh SAVE_CHURN ASSET_DIR
set -uo pipefail
churn=$1
assets=$2
if [ -z "${VELMOTH_IN_NAMESPACE:-}" ]; then
    if ! out=$(VELMOTH_IN_NAMESPACE=1 unshare -m --propagation private "$0" "$@" 2>&1); then
        printf 'unavailable\t%s\n' "$(echo "$out" | tail -1)"
        exit 0
    fi
    echo "$out"
    exit 0
fi

scratch=$(mktemp -d)
trap 'umount "$scratch/disk" 2>/dev/null; rm -rf "$scratch"' EXIT
mkdir -p "$scratch/disk"

trial() {
    local name=$1 refuse=$2
    mount -t tmpfs -o size=64k tmpfs "$scratch/disk" || exit 1
    mkdir -p "$scratch/disk/data"
    "$churn" "$scratch/disk/data" "$assets" --iterations 2 >/dev/null 2>&1
    cp "$scratch/disk/data/store.plist" "$scratch/store.good"
    cp "$scratch/disk/data/FindWord.plist" "$scratch/stages.good"
    case $refuse in
    full) dd if=/dev/zero of="$scratch/disk/filler" bs=1k 2>/dev/null ;;
    ro) mount -o remount,ro "$scratch/disk" ;;
    esac
    "$churn" "$scratch/disk/data" "$assets" --iterations 25 >"$scratch/out" 2>"$scratch/err"
    local status=$?
    local store_kept=no stages_kept=no outcome=ok
    cmp -s "$scratch/store.good" "$scratch/disk/data/store.plist" && store_kept=yes
    cmp -s "$scratch/stages.good" "$scratch/disk/data/FindWord.plist" && stages_kept=yes
    local store_lines stage_lines first
    store_lines=$(grep -c 'store:' "$scratch/err")
    stage_lines=$(grep -c 'FindWord.plist' "$scratch/err")
    first=$(head -1 "$scratch/err" | sed "s|$scratch/disk/||g")
    if [ $status -ne 0 ] || ! grep -q '^done' "$scratch/out" || [ $store_kept != yes ] ||
        [ $stages_kept != yes ] || [ "$store_lines" -ne 1 ] || [ "$stage_lines" -ne 1 ]; then
        outcome=FAILED
    fi
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "$outcome" "$store_kept" "$stages_kept" \
        "$store_lines" "$stage_lines" "$first"
    umount "$scratch/disk"
}

trial "a full 64 KiB tmpfs (ENOSPC)" full
trial "a tmpfs remounted read-only (EROFS)" ro
