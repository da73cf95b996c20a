"""Reads X window dumps (xwd -silent) into PIL images."""
import struct
import subprocess

from PIL import Image


def parse(data: bytes) -> Image.Image:
    header = struct.unpack(">25I", data[:100])
    header_size, _version, _format, depth, width, height = header[:6]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    ncolors = header[19]
    offset = header_size + ncolors * 12
    if bits_per_pixel not in (24, 32) or depth < 24:
        raise ValueError(f"unsupported dump: depth {depth}, {bits_per_pixel} bits per pixel")
    raw = data[offset:offset + bytes_per_line * height]
    if bits_per_pixel == 32:
        mode = "BGRX" if byte_order == 0 else "XRGB"
    else:
        mode = "BGR" if byte_order == 0 else "RGB"
    return Image.frombuffer("RGB", (width, height), raw, "raw", mode, bytes_per_line, 1)


def grab(display: str, window: str = "root") -> Image.Image:
    args = ["xwd", "-silent", "-display", display]
    args += ["-root"] if window == "root" else ["-id", str(window)]
    return parse(subprocess.run(args, check=True, capture_output=True).stdout)


if __name__ == "__main__":
    import sys
    grab(sys.argv[1]).save(sys.argv[2])
