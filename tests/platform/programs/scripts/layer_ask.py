#!/usr/bin/env python3
"""Asks a program of the layer for one property and prints the answer.

    layer_ask.py SIGNATURE PROPERTY [WINDOW]

PROPERTY of the application, or of its window number WINDOW (0 is the first). The question is a
flattened B_GET_PROPERTY message sent with the program's Request method through busctl; the
answer comes back as the method's return value, itself a flattened message. Exit status 0 with
the "result" printed, 1 with the error printed.
"""
import struct
import subprocess
import sys

B_GET_PROPERTY = 0x50474554  # 'PGET'
B_DIRECT_SPECIFIER = 1
B_INDEX_SPECIFIER = 2


def code(text):
    return struct.unpack(">I", text.encode())[0]


def bus_name(signature):
    """The signature's name on the bus: application/x-vnd.A-b -> org.calvoria.layer.app.x_2dvnd_2ea_2db."""
    subtype = signature.split("/", 1)[1].lower()
    name = ""
    for i, c in enumerate(subtype.encode()):
        if chr(c).islower() or (chr(c).isdigit() and i > 0):
            name += chr(c)
        else:
            name += "_%02x" % c
    return "org.calvoria.layer.app." + name


NO_ONE = struct.pack("<iiiI", -1, -1, -1, 0)  # a messenger to nobody


def field(type_code, name, items, fixed):
    out = struct.pack("<IBB", code(type_code), 1 if fixed else 0, len(name)) + name.encode()
    out += struct.pack("<I", len(items))
    for item in items:
        out += struct.pack("<I", len(item)) + item
    return out


def message(what, fields, specifier=-1):
    return (b"CLVM" + struct.pack("<HHIi", 1, 0, what, specifier) + NO_ONE
            + struct.pack("<I", len(fields)) + b"".join(fields))


def string(text):
    return text.encode() + b"\0"


def specifier(kind, prop, index=None):
    fields = [field("CSTR", "property", [string(prop)], False)]
    if index is not None:
        fields.append(field("LONG", "index", [struct.pack("<i", index)], True))
    return message(kind, fields)


def parse(data):
    """The message's fields as {name: (type code, [item bytes])}."""
    if data[:4] != b"CLVM":
        raise ValueError("not a flattened message")
    what, = struct.unpack_from("<I", data, 8)
    at = 16
    _, _, _, length = struct.unpack_from("<iiiI", data, at)
    at += 16 + length
    count, = struct.unpack_from("<I", data, at)
    at += 4
    fields = {}
    for _ in range(count):
        type_code, _, name_length = struct.unpack_from("<IBB", data, at)
        at += 6
        name = data[at:at + name_length].decode()
        at += name_length
        items_count, = struct.unpack_from("<I", data, at)
        at += 4
        items = []
        for _ in range(items_count):
            size, = struct.unpack_from("<I", data, at)
            items.append(data[at + 4:at + 4 + size])
            at += 4 + size
        fields[name] = (struct.pack(">I", type_code).decode("latin-1"), items)
    return what, fields


def show(type_code, item):
    if type_code == "CSTR":
        return item[:-1].decode()
    if type_code == "LONG":
        return str(struct.unpack("<i", item)[0])
    if type_code == "BOOL":
        return "true" if item[0] else "false"
    if type_code == "RECT":
        return "%g %g %g %g" % struct.unpack("<ffff", item)
    return item.hex()


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    signature, prop = sys.argv[1], sys.argv[2]
    # The last specifier added is resolved first: the window, then its property.
    specifiers = [specifier(B_DIRECT_SPECIFIER, prop)]
    if len(sys.argv) == 4:
        specifiers.append(specifier(B_INDEX_SPECIFIER, "Window", int(sys.argv[3])))
    question = message(B_GET_PROPERTY, [field("MSGG", "specifiers", specifiers, False)], len(specifiers) - 1)
    # Looper -1 is the application, handler -2 its preferred handler.
    command = ["busctl", "--user", "call", "--", bus_name(signature), "/org/calvoria/layer",
               "org.calvoria.layer.Program", "Request", "ayii", str(len(question))]
    command += [str(b) for b in question] + ["-1", "-2"]
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        print(done.stderr.strip())
        return 1
    words = done.stdout.split()  # "ay N b1 b2 ..."
    _, fields = parse(bytes(int(w) for w in words[2:2 + int(words[1])]))
    if "result" in fields:
        type_code, items = fields["result"]
        print(show(type_code, items[0]))
        return 0
    error = fields.get("error", ("LONG", [struct.pack("<i", -1)]))[1][0]
    text = show(fields["message"][0], fields["message"][1][0]) if "message" in fields else ""
    print("error %d %s" % (struct.unpack("<i", error)[0], text))
    return 1


if __name__ == "__main__":
    sys.exit(main())
