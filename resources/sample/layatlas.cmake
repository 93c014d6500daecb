# Copies SOURCE to TARGET unless TARGET exists already.
if(NOT EXISTS "${TARGET}")
    get_filename_component(dir "${TARGET}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    file(COPY_FILE "${SOURCE}" "${TARGET}")
    message(STATUS "Laid the sample atlas at ${TARGET}")
endif()
