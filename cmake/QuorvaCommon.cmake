# The settings every target of the project shares.
add_library(quorva_common INTERFACE)
target_compile_features(quorva_common INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(quorva_common INTERFACE -Wall -Wextra)
target_compile_definitions(quorva_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_URL_CAST_FROM_STRING
    QT_USE_QSTRINGBUILDER
    QT_DISABLE_DEPRECATED_BEFORE=0x060000
    QUORVA_VERSION="${PROJECT_VERSION}"
    QUORVA_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    QUORVA_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    QUORVA_VERSION_PATCH=${PROJECT_VERSION_PATCH})

if(QUORVA_SANITIZE AND QUORVA_SANITIZE_THREAD)
    message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer: use a build of its own")
elseif(QUORVA_SANITIZE)
    set(sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
elseif(QUORVA_SANITIZE_THREAD)
    set(sanitize_flags -fsanitize=thread -fno-omit-frame-pointer)
endif()
if(sanitize_flags)
    add_compile_options(${sanitize_flags})
    add_link_options(${sanitize_flags})
endif()

# The precompiled headers: one of the Qt and STL headers nearly every file includes, built once
# and reused by every library, program and benchmark, and one for the tests that adds
# GoogleTest. REUSE_FROM needs the same compile flags, which quorva_common and the global
# options give every target.
set(QUORVA_PCH_HEADERS
    <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QIODevice> <QList> <QLocale>
    <QObject> <QString> <QStringList> <QStringView> <QVariant>
    <algorithm> <array> <cmath> <functional> <memory> <optional> <utility> <vector>)

function(quorva_add_pch name)
    cmake_parse_arguments(ARG "" "" "HEADERS;LINK" ${ARGN})
    if(NOT QUORVA_PCH)
        return()
    endif()
    # Written only once, so that configuring again rebuilds nothing.
    if(NOT EXISTS ${CMAKE_BINARY_DIR}/${name}.cpp)
        file(WRITE ${CMAKE_BINARY_DIR}/${name}.cpp "")
    endif()
    add_library(${name} OBJECT ${CMAKE_BINARY_DIR}/${name}.cpp)
    target_link_libraries(${name} PRIVATE quorva_common ${ARG_LINK})
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
endfunction()

quorva_add_pch(quorva_pch HEADERS ${QUORVA_PCH_HEADERS} LINK Qt6::Core)
