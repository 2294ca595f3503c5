# The program's application id: the name of its desktop entry, its AppStream metainfo and its
# icon in the desktop's icon theme.
set(DRIFTMERE_APP_ID example.driftmere.Driftmere)
