#!/usr/bin/env python3
"""Checks that the installed AppStream metainfo agrees with the other
installed files: its id, launchable and binary, and that the texts a software
centre shows are there in English and Russian.

    check_metainfo.py METAINFO STAGE
"""
import os
import sys
import xml.etree.ElementTree as ET

LANG = "{http://www.w3.org/XML/1998/namespace}lang"


def fail(message):
    sys.exit("FAIL: " + message)


def main(metainfo, stage):
    root = ET.parse(metainfo).getroot()
    app_id = root.findtext("id")
    if os.path.basename(metainfo) != app_id + ".metainfo.xml":
        fail("the file name does not follow the id %r" % app_id)

    launchable = root.find("launchable[@type='desktop-id']")
    if launchable is None or launchable.text != app_id + ".desktop":
        fail("the launchable is not %s.desktop" % app_id)
    if not os.path.isfile(os.path.join(stage, "usr/share/applications", launchable.text)):
        fail("the launchable %s is not installed" % launchable.text)

    binaries = [b.text for b in root.findall("provides/binary")]
    if not binaries:
        fail("no provided binary")
    for binary in binaries:
        if not os.access(os.path.join(stage, "usr/bin", binary), os.X_OK):
            fail("the provided binary %s is not installed" % binary)

    if not root.findtext("name"):
        fail("no name")
    for tag in ("summary", "description/p"):
        langs = {e.get(LANG) for e in root.findall(tag)}
        for lang in (None, "ru"):
            if lang not in langs:
                fail("no %s in %s" % (tag, lang or "English"))

    releases = [r.get("version") for r in root.findall("releases/release")]
    if "1.0.0.0" not in releases:
        fail("no release 1.0.0.0 (found %s)" % releases)
    if root.find("screenshots/screenshot/image") is None:
        fail("no screenshot")
    if root.find("content_rating[@type='oars-1.1']") is None:
        fail("no OARS 1.1 content rating")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
