# Loaded by Orca from its preferences folder before speech starts. The test
# waits on lines, so the debug file is written a line at a time, and every
# utterance also goes, one per line, to a log of its own: through the
# `speech` logger where Orca has one (Orca 43), otherwise (Orca 48) copied
# from the SPEECH OUTPUT lines of the debug file, without their time stamp.
import logging
import os
import re

from orca import debug
from orca import speech

_speech_log = os.environ["SOLVE3_SPEECH_LOG"]


class _SpeechCopy:
    """The debug file, with each SPEECH OUTPUT line also written to the log."""

    _stamp = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - (?=SPEECH OUTPUT: )")

    def __init__(self, debug_file, log):
        self._debug_file = debug_file
        self._log = log
        self.name = debug_file.name

    def writelines(self, lines):
        text = "".join(lines)
        self._debug_file.write(text)
        if self._stamp.match(text):
            self._log.write(self._stamp.sub("", text))

    def write(self, text):
        return self._debug_file.write(text)

    def flush(self):
        self._debug_file.flush()

    def close(self):
        self._debug_file.close()
        self._log.close()


if debug.debugFile:
    name = debug.debugFile.name
    debug.debugFile.close()
    debug.debugFile = open(name, "a", buffering=1, encoding="utf-8")

if hasattr(speech, "log"):
    _handler = logging.FileHandler(_speech_log, encoding="utf-8")
    _handler.setFormatter(logging.Formatter("%(message)s"))
    logging.getLogger("speech").addHandler(_handler)
elif debug.debugFile:
    debug.debugFile = _SpeechCopy(debug.debugFile, open(_speech_log, "a", buffering=1, encoding="utf-8"))
