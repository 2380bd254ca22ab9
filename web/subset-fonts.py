#!/usr/bin/python3
"""Cuts the site's faces down to the characters the window can show:

    subset-fonts.py UI OUT --typed FONT... --shown FONT... [--pictures FONT...]

--typed faces draw the edit boxes, which show whatever a user types or
pastes, and stand in for what the error box's face lacks: they keep the
scripts a user of the program may type (Latin, Greek, Cyrillic) and the
punctuation around them. --shown faces draw only the layout's own texts:
they keep the characters of every string in UI (the form's layout), and the
digits, signs, separators and exponent a result can hold. --pictures faces
keep the control pictures alone: the error box names a control character a
user pasted by its picture (U+2400 for NUL), which neither the box's face nor
the others draw. Hinting, kerning and the faces' names stay, so that the
glyphs come out as before.
"""
import logging
import os
import sys
import xml.etree.ElementTree as ET

from fontTools import subset

TYPED = [(0x20, 0x7E), (0xA0, 0x24F), (0x370, 0x3FF), (0x400, 0x52F), (0x2010, 0x2027),
         (0x2030, 0x203A), (0x20AC, 0x20AC), (0x2116, 0x2116), (0x2122, 0x2122)]
RESULTS = '0123456789+-,.E= X'
# The pictures of U+0000-U+001F and of U+007F.
PICTURES = set(range(0x2400, 0x2420)) | {0x2421}


def layout_characters(ui):
    text = ''.join(node.text or '' for node in ET.parse(ui).iter('string'))
    return {ord(c) for c in text + RESULTS if c.isprintable()}


def cut(font_file, out_dir, characters, every_name=True):
    options = subset.Options()
    options.layout_features = ['*']
    if every_name:
        options.name_IDs = ['*']
        options.name_languages = ['*']
    options.legacy_kern = True
    options.notdef_outline = True
    options.hinting = True
    # FontForge's time stamp, which nothing reads.
    options.drop_tables += ['FFTM']
    font = subset.load_font(font_file, options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(characters))
    subsetter.subset(font)
    subset.save_font(font, os.path.join(out_dir, os.path.basename(font_file)), options)


def main():
    logging.getLogger('fontTools').setLevel(logging.ERROR)
    ui, out_dir = sys.argv[1], sys.argv[2]
    groups = {'--typed': [], '--shown': [], '--pictures': []}
    group = None
    for argument in sys.argv[3:]:
        if argument in groups:
            group = groups[argument]
        else:
            group.append(argument)
    shown = layout_characters(ui)
    typed = shown | {c for first, last in TYPED for c in range(first, last + 1)}
    os.makedirs(out_dir, exist_ok=True)
    for font_file in groups['--typed']:
        cut(font_file, out_dir, typed)
    for font_file in groups['--shown']:
        cut(font_file, out_dir, shown)
    for font_file in groups['--pictures']:
        # Its English names (the family, the copyright) are all Qt reads;
        # its names in forty languages would be most of its bytes.
        cut(font_file, out_dir, PICTURES, every_name=False)


if __name__ == '__main__':
    main()
