# florasta_runtime_files(<target> DESTINATION <dir below the runtime dir, or .> FILES <files...>)
# Copies files the programs read at run time beside them, again whenever a source changes, and
# installs them in the same place below share/florasta.
function(florasta_runtime_files target)
    cmake_parse_arguments(ARG "" "DESTINATION" "FILES" ${ARGN})
    set(dir ${FLORASTA_RUNTIME_DIR}/${ARG_DESTINATION})
    set(outputs)
    foreach(source IN LISTS ARG_FILES)
        get_filename_component(name ${source} NAME)
        set(output ${dir}/${name})
        add_custom_command(OUTPUT ${output}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
            COMMAND ${CMAKE_COMMAND} -E copy ${source} ${output}
            DEPENDS ${source}
            COMMENT "Laying ${name} beside the programs"
            VERBATIM)
        list(APPEND outputs ${output})
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${outputs})
    install(FILES ${ARG_FILES} DESTINATION ${FLORASTA_INSTALL_DATADIR}/${ARG_DESTINATION})
endfunction()
