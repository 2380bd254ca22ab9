# Loaded by Orca from its preferences folder before speech starts. The test
# waits on lines, so the debug file is written a line at a time, and every
# utterance also goes, one per line, to a log of its own.
import logging
import os

from orca import debug

if debug.debugFile:
    name = debug.debugFile.name
    debug.debugFile.close()
    debug.debugFile = open(name, "a", buffering=1, encoding="utf-8")

_handler = logging.FileHandler(os.environ["SOLVE3_SPEECH_LOG"], encoding="utf-8")
_handler.setFormatter(logging.Formatter("%(message)s"))
logging.getLogger("speech").addHandler(_handler)
