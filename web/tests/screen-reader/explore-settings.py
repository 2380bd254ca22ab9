# Loaded pages are not read aloud (see orca-settings.py), and the mouse is
# reviewed: Orca says what is under it, as a finger exploring a phone's screen
# hears.
from orca import settings as _settings

_settings.sayAllOnLoad = False
_settings.enableMouseReview = True
