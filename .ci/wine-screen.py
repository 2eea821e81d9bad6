#!/usr/bin/env python3
"""Reads what the virtual X display shows, from the screen file that Xvfb -fbdir keeps.

  wine-screen.py digest SCREEN X Y W H
      prints a digest of the pixels of that rectangle, to tell whether it changed.
  wine-screen.py pictures SCREEN X Y ATLAS SCALE
      the game's window with its client area at (X, Y): exit 0 when the card back on the shoe and
      the Mirkaz (the hearts king in the centre) are, pixel for pixel, the atlas's pictures at
      that scale; at scale 2 that proves the double-size pictures rather than the ordinary ones
      blown up.
  wine-screen.py smooth SCREEN X Y ATLAS@2X PERCENT
      the same window at a scale between (125 %, 150 %): exit 0 when the card back on the shoe is
      the double-size picture resampled to that scale, and smoothly: its edges blend into colours
      the picture does not have, where a plain resize only repeats or drops its pixels.
"""
import hashlib
import struct
import sys
import zlib

# From the game's layout: the shoe and the centre base pile on the table, the picture numbers of
# the card back and of the hearts king, and the atlas's grid of four pictures a row.
SHOE = (445, 50)
CENTRE = (202, 199)
BACK, HEARTS_KING = 52, 2 * 13 + 12
CARD_W, CARD_H, COLUMNS = 71, 96, 4
# The rounded corners are blended with the table; the inside of a card is not.
INSET = 8
# The table lies below the menu bar, whose height depends on the font.
MENU_BAR_MAX = 60


class Screen:
    def __init__(self, path):
        data = open(path, "rb").read()
        header = struct.unpack(">25I", data[:100])
        header_size, _, _, _, self.width, self.height = header[:6]
        byte_order, bits_per_pixel, self.stride, ncolours = header[7], header[11], header[12], header[19]
        if bits_per_pixel != 32 or byte_order != 0:
            sys.exit(f"unexpected screen format: {bits_per_pixel} bits, byte order {byte_order}")
        self.data = data
        self.start = header_size + 12 * ncolours

    def row(self, x, y, w):
        """RGB bytes of w pixels from (x, y)."""
        at = self.start + y * self.stride + 4 * x
        px = self.data[at:at + 4 * w]
        out = bytearray(3 * w)
        out[0::3], out[1::3], out[2::3] = px[2::4], px[1::4], px[0::4]
        return bytes(out)


def read_png(path):
    """Width, height and RGB rows of an 8-bit RGB or RGBA PNG, as the build's atlas is."""
    data = open(path, "rb").read()
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if depth != 8 or colour not in (2, 6) or interlace:
        sys.exit(f"{path}: unexpected PNG format")
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = prev[i]
            corner = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        prev = line
        if bpp == 4:
            line = bytearray(b for i, b in enumerate(line) if i % 4 != 3)
        rows.append(bytes(line))
    return width, height, rows


def picture_rows(atlas_rows, number, scale):
    w, h = CARD_W * scale, CARD_H * scale
    x0, y0 = (number % COLUMNS) * w, (number // COLUMNS) * h
    inset = INSET * scale
    return [r[3 * (x0 + inset):3 * (x0 + w - inset)] for r in atlas_rows[y0 + inset:y0 + h - inset]]


def drawn_at(screen, rows, x, y):
    return all(screen.row(x, y + i, len(r) // 3) == r for i, r in enumerate(rows))


def pictures(screen, x, y, atlas, scale):
    _, _, atlas_rows = read_png(atlas)
    back = picture_rows(atlas_rows, BACK, scale)
    king = picture_rows(atlas_rows, HEARTS_KING, scale)
    inset = INSET * scale
    for menu in range(MENU_BAR_MAX * scale):
        table_y = y + menu
        if drawn_at(screen, back, x + SHOE[0] * scale + inset, table_y + SHOE[1] * scale + inset):
            if drawn_at(screen, king, x + CENTRE[0] * scale + inset, table_y + CENTRE[1] * scale + inset):
                print(f"the shoe's back and the Mirkaz are the atlas's pictures at scale {scale}")
                return 0
            print("the shoe's back is the atlas's, the Mirkaz is not")
            return 1
    print(f"the shoe's back is not the atlas's picture at scale {scale}")
    return 1


def resampled(rows, scale, width, height):
    """rows (an RGB picture) resampled to width x height, bilinearly, as the scale maps it."""
    src_h, src_w = len(rows), len(rows[0]) // 3
    out = []
    for j in range(height):
        sy = min(max((j + 0.5) / scale - 0.5, 0), src_h - 1)
        y0 = int(sy)
        y1, fy = min(y0 + 1, src_h - 1), sy - int(sy)
        line = bytearray(3 * width)
        for i in range(width):
            sx = min(max((i + 0.5) / scale - 0.5, 0), src_w - 1)
            x0 = int(sx)
            x1, fx = min(x0 + 1, src_w - 1), sx - int(sx)
            for c in range(3):
                top = rows[y0][3 * x0 + c] * (1 - fx) + rows[y0][3 * x1 + c] * fx
                bottom = rows[y1][3 * x0 + c] * (1 - fx) + rows[y1][3 * x1 + c] * fx
                line[3 * i + c] = int(top * (1 - fy) + bottom * fy + 0.5)
        out.append(bytes(line))
    return out


def smooth(screen, x, y, atlas, percent):
    _, _, atlas_rows = read_png(atlas)
    ratio = percent / 100
    w2, h2 = CARD_W * 2, CARD_H * 2
    x0, y0 = (BACK % COLUMNS) * w2, (BACK // COLUMNS) * h2
    back = [r[3 * x0:3 * (x0 + w2)] for r in atlas_rows[y0:y0 + h2]]
    own = {r[i:i + 3] for r in back for i in range(0, len(r), 3)}
    # The inside of the card, in screen pixels; its place is known to within a pixel each way, and
    # the table lies below a menu bar of unknown height.
    inset = int(INSET * ratio) + 1
    w, h = int(CARD_W * ratio) - 2 * inset, int(CARD_H * ratio) - 2 * inset
    want = [r[3 * inset:3 * (inset + w)] for r in resampled(back, ratio / 2, w + 2 * inset,
                                                            h + 2 * inset)[inset:inset + h]]
    left = x + int(SHOE[0] * ratio) + inset
    best = None
    for menu in range(int(MENU_BAR_MAX * ratio)):
        top = y + menu + int(SHOE[1] * ratio) + inset
        for dx in (-1, 0, 1):
            # A quick look at every fourth row first: the right place is close on all of them.
            rows = range(0, h, 4)
            cost = sum(abs(a - b) for i in rows for a, b in zip(screen.row(left + dx, top + i, w), want[i]))
            if best is None or cost < best[0]:
                best = (cost, left + dx, top)
    _, bx, by = best
    drawn = [screen.row(bx, by + i, w) for i in range(h)]
    difference = sum(abs(a - b) for r, q in zip(drawn, want) for a, b in zip(r, q)) / (3 * w * h)
    blended = sum(r[i:i + 3] not in own for r in drawn for i in range(0, len(r), 3))
    print(f"at {percent} %: mean difference {difference:.1f} from the resampled picture, "
          f"{blended} of {w * h} pixels blended")
    return 0 if difference <= 12 and blended * 50 >= w * h else 1


def main(argv):
    screen = Screen(argv[2])
    if argv[1] == "digest":
        x, y, w, h = map(int, argv[3:7])
        digest = hashlib.sha1()
        for i in range(h):
            digest.update(screen.row(x, y + i, w))
        print(digest.hexdigest())
        return 0
    if argv[1] == "pictures":
        return pictures(screen, int(argv[3]), int(argv[4]), argv[5], int(argv[6]))
    if argv[1] == "smooth":
        return smooth(screen, int(argv[3]), int(argv[4]), argv[5], int(argv[6]))
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
