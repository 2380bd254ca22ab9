
# A newly loaded page is not read aloud from the top: keys pressed while Orca
# reads it would be taken as its navigation commands.
from orca import settings as _settings

_settings.sayAllOnLoad = False
