# The game's keys: one build setting each, as hexadecimal digit pairs (one UTF-16 unit per pair),
# turned into build/generated/GameKeys.h for the game and the tools. Every unit must be printable
# ASCII: the archive key goes through code page 932, and a zero unit would end a key early.
set(QM_ARCHIVE_KEY_HEX "235823507A42557968702A3A386F266A42" CACHE STRING
    "Archive key: 17 units as 34 hex digits")
set(QM_DATA_KEY_HEX "6564597B4A5675415B3F2350703F29503F377A5B506862" CACHE STRING
    "Data key of tables, scripts, map and character files: 23 units as 46 hex digits")
set(QM_BASE_DATA_KEY_HEX
    "376E562670637A396D295935767E7B2E70694A3D2563787D47347B6A5855" CACHE STRING
    "The base controller's own data key, unused by the game: 30 units as 60 hex digits")
set(QM_SAVE_KEY_HEX
    "2E633574284564542E5962767B256739637438734F72624B332666373F425D467175756140486A2A475B74"
    CACHE STRING "Save-file key: 43 units as 86 hex digits")
set(QM_GALLERY_KEY_HEX
    "37442B49624071305A6F26436146522D417271752D6462665B6A7E5461662B597463233140" CACHE STRING
    "Gallery-flag file key: 37 units as 74 hex digits")

function(qm_check_key variable units)
    set(hex "${${variable}}")
    string(LENGTH "${hex}" length)
    math(EXPR expected "${units} * 2")
    if(NOT length EQUAL expected OR NOT hex MATCHES "^[0-9A-Fa-f]+$")
        message(FATAL_ERROR "${variable} must be ${expected} hexadecimal digits")
    endif()
    foreach(i RANGE 0 ${length} 2)
        if(i LESS length)
            string(SUBSTRING "${hex}" ${i} 2 pair)
            math(EXPR unit "0x${pair}")
            if(unit LESS 0x20 OR unit GREATER 0x7E)
                message(FATAL_ERROR "${variable}: unit ${pair} is not printable ASCII")
            endif()
        endif()
    endforeach()
endfunction()

qm_check_key(QM_ARCHIVE_KEY_HEX 17)
qm_check_key(QM_DATA_KEY_HEX 23)
qm_check_key(QM_BASE_DATA_KEY_HEX 30)
qm_check_key(QM_SAVE_KEY_HEX 43)
qm_check_key(QM_GALLERY_KEY_HEX 37)

configure_file(${CMAKE_CURRENT_LIST_DIR}/GameKeys.h.in ${CMAKE_BINARY_DIR}/generated/GameKeys.h
    @ONLY)
add_library(gamekeys INTERFACE)
target_include_directories(gamekeys INTERFACE ${CMAKE_BINARY_DIR}/generated)
