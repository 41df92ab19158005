#!/usr/bin/env python3
"""Turns the point objects of rooms into tile objects of the kinds tileset, so
that Tiled shows every instance with its sprite at its place, scale, flip and
turn. Safe to run again after any change to the rooms: objects that already
are tiles are left as they are.

    python3 scripts/rooms-to-tiles.py                 every room in assets/rooms, in place
    python3 scripts/rooms-to-tiles.py A.tmj B.tmj      these rooms, in place
    python3 scripts/rooms-to-tiles.py --out DIR ...    write the converted rooms to DIR

An object stays a point when its kind has no tile (nothing drawn, or drawn by
code) or when it names its own image with a `sprite` setting (decorations:
the tile would show the kind's image, not its own).
"""
import argparse
import glob
import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TILED = os.path.join(ROOT, "assets", "tiled")
TILESET = os.path.join(TILED, "kinds.tsj")
FLIP_X, FLIP_Y = 0x80000000, 0x40000000


def load_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def tiles_by_kind(tileset):
    return {t["type"]: t for t in tileset["tiles"]}


def object_layers(layers):
    for layer in layers:
        if layer.get("type") == "group":
            yield from object_layers(layer.get("layers", []))
        elif layer.get("type") == "objectgroup":
            yield layer


def kind_of(obj):
    return obj.get("class") or obj.get("type") or ""


def tileset_entry(room, source):
    for ts in room.setdefault("tilesets", []):
        if os.path.basename(ts.get("source", "")) == os.path.basename(TILESET):
            ts["source"] = source
            return ts["firstgid"]
    first = 1
    for ts in room["tilesets"]:
        count = ts.get("tilecount", 0)
        if "source" in ts:
            count = load_json(os.path.join(os.path.dirname(TILESET), ts["source"])).get("tilecount", 0)
        first = max(first, ts["firstgid"] + count)
    room["tilesets"].append({"firstgid": first, "source": source})
    return first


def exact_side(size, scale):
    """A side whose division by the image's size, as the game does it, is the
    scale to the last bit (384 * 1.4 divided by 384 is not 1.4)."""
    side = size * scale
    for _ in range(8):
        if side / size == scale:
            return int(side) if side == int(side) else side
        side = math.nextafter(side, math.inf if side / size < scale else -math.inf)
    return None


def to_tile(obj, tile, first_gid):
    """A tile at its own size leaves the kind its own scale (falling leaves
    choose theirs), just as a point without scale settings does."""
    props = obj.get("properties", [])
    if any(p["name"] == "sprite" for p in props):
        return False
    xscale, yscale = 1, 1
    kept = []
    for p in props:
        if p["name"] == "image_xscale":
            xscale = p["value"]
        elif p["name"] == "image_yscale":
            yscale = p["value"]
        else:
            kept.append(p)
    for name, scale, size, side in (("image_xscale", xscale, tile["imagewidth"], "width"),
                                    ("image_yscale", yscale, tile["imageheight"], "height")):
        exact = exact_side(size, abs(scale))
        obj[side] = size * abs(scale) if exact is None else exact
        if exact is None:  # no side gives the scale back to the bit: the setting stays and wins
            kept.append({"name": name, "type": "float", "value": scale})
    gid = first_gid + tile["id"]
    if xscale < 0:
        gid |= FLIP_X
    if yscale < 0:
        gid |= FLIP_Y
    obj["gid"] = gid
    obj.pop("point", None)
    if kept:
        obj["properties"] = kept
    else:
        obj.pop("properties", None)
    return True


def convert(path, out_dir, tiles):
    room = load_json(path)
    target = os.path.join(out_dir, os.path.basename(path)) if out_dir else path
    source = os.path.relpath(TILESET, os.path.dirname(os.path.abspath(target)))
    first_gid = None
    changed = 0
    for layer in object_layers(room.get("layers", [])):
        for obj in layer.get("objects", []):
            kind = kind_of(obj)
            if "gid" in obj or "polyline" in obj or "polygon" in obj or kind not in tiles:
                continue
            if first_gid is None:
                first_gid = tileset_entry(room, source)
            changed += to_tile(obj, tiles[kind], first_gid)
    with open(target, "w", encoding="utf-8") as f:
        f.write(json.dumps(room, indent=1, ensure_ascii=False) + "\n")
    return changed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", help="folder for the converted rooms (default: in place)")
    parser.add_argument("rooms", nargs="*", help="room files (default: every assets/rooms/*.tmj)")
    args = parser.parse_args()
    rooms = args.rooms or sorted(glob.glob(os.path.join(ROOT, "assets", "rooms", "*.tmj")))
    if args.out:
        os.makedirs(args.out, exist_ok=True)
    tiles = tiles_by_kind(load_json(TILESET))
    for path in rooms:
        n = convert(path, args.out, tiles)
        print(f"{path}: {n} object{'s' if n != 1 else ''} now tiles")
    return 0


if __name__ == "__main__":
    sys.exit(main())
