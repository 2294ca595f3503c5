# Copies SOURCE to DEST only when DEST does not exist yet: a user's own file is never replaced.
if(NOT EXISTS "${DEST}")
    configure_file("${SOURCE}" "${DEST}" COPYONLY)
endif()
