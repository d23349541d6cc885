# Reads the released entries of CHANGELOG.md ("## [VERSION] - YYYY-MM-DD", then "### Kind"
# headings with "- " items) and sets, for the packaging templates:
#   QUIB_RELEASE_DATE          the date of PROJECT_VERSION's entry (there must be one)
#   QUIB_METAINFO_RELEASES     the <release> elements of the AppStream metadata, newest first
#   QUIB_DEBIAN_CHANGELOG      the Debian changelog, one entry a release
# The "Unreleased" section goes into neither.
set(QUIB_CHANGELOG ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUIB_CHANGELOG})

# The text of one item for both outputs: Markdown's code quotes and link targets dropped.
function(quib_plain_item text out)
  string(REGEX REPLACE "\\[([^]]*)\\]\\([^)]*\\)" "\\1" text "${text}")
  string(REPLACE "`" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(quib_xml_escape text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# "  * first words" and continuation lines indented by four, each at most 79 columns.
function(quib_debian_item text out)
  string(REPLACE " " ";" words "${text}")
  set(result "")
  set(line "  *")
  foreach(word IN LISTS words)
    string(LENGTH "${line} ${word}" length)
    if(length GREATER 79 AND NOT line STREQUAL "  *" AND NOT line STREQUAL "   ")
      string(APPEND result "${line}\n")
      set(line "   ")
    endif()
    string(APPEND line " ${word}")
  endforeach()
  string(APPEND result "${line}\n")
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

file(READ ${QUIB_CHANGELOG} changelog)
# Semicolons would split the lines' list; they come back in the outputs.
string(REPLACE ";" "<semicolon>" changelog "${changelog}")
string(REPLACE "\n" ";" changelog_lines "${changelog}")

set(QUIB_RELEASE_DATE "")
set(QUIB_METAINFO_RELEASES "")
set(QUIB_DEBIAN_CHANGELOG "")
set(release "")      # the version of the entry being read, empty outside a released one
set(kind "")
set(item "")
set(metainfo_body "")
set(debian_body "")

# Ends the item being read, adding it to both bodies.
macro(quib_end_item)
  if(NOT item STREQUAL "")
    quib_plain_item("${item}" plain)
    quib_xml_escape("${plain}" xml)
    string(APPEND metainfo_body "          <li>${xml}</li>\n")
    quib_debian_item("${kind}: ${plain}" debian)
    string(APPEND debian_body "${debian}")
    set(item "")
  endif()
endmacro()

macro(quib_end_kind)
  quib_end_item()
  if(NOT kind STREQUAL "")
    string(APPEND metainfo_body "        </ul>\n")
    set(kind "")
  endif()
endmacro()

# Ends the release being read, adding its entry to both outputs.
macro(quib_end_release)
  quib_end_kind()
  if(NOT release STREQUAL "")
    if(metainfo_body STREQUAL "")
      message(FATAL_ERROR "CHANGELOG.md: the entry of ${release} lists no change")
    endif()
    string(APPEND QUIB_METAINFO_RELEASES
      "    <release version=\"${release}\" date=\"${release_date}\">\n"
      "      <description>\n${metainfo_body}      </description>\n"
      "    </release>\n")
    execute_process(COMMAND date -u -R -d ${release_date}
                    OUTPUT_VARIABLE rfc2822 OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    if(NOT QUIB_DEBIAN_CHANGELOG STREQUAL "")
      string(APPEND QUIB_DEBIAN_CHANGELOG "\n")
    endif()
    string(APPEND QUIB_DEBIAN_CHANGELOG
      "quib (${release}) unstable; urgency=medium\n\n${debian_body}\n"
      " -- ${QUIB_VENDOR} <${QUIB_CONTACT}>  ${rfc2822}\n")
    set(release "")
  endif()
  set(metainfo_body "")
  set(debian_body "")
endmacro()

foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^## \\[([0-9]+\\.[0-9]+\\.[0-9]+)\\] - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
    quib_end_release()
    set(release ${CMAKE_MATCH_1})
    set(release_date ${CMAKE_MATCH_2})
    if(release STREQUAL PROJECT_VERSION)
      set(QUIB_RELEASE_DATE ${release_date})
    endif()
  elseif(line MATCHES "^## ")
    quib_end_release()
  elseif(line MATCHES "^### (.+)$")
    if(NOT release STREQUAL "")
      quib_end_kind()
      set(kind ${CMAKE_MATCH_1})
      quib_xml_escape("${kind}" xml)
      string(APPEND metainfo_body "        <p>${xml}:</p>\n        <ul>\n")
    endif()
  elseif(line MATCHES "^- (.+)$")
    if(NOT release STREQUAL "")
      if(kind STREQUAL "")
        message(FATAL_ERROR "CHANGELOG.md: an item of ${release} before any ### heading")
      endif()
      quib_end_item()
      set(item "${CMAKE_MATCH_1}")
    endif()
  elseif(line MATCHES "^  +(.+)$")
    if(NOT item STREQUAL "")
      string(APPEND item " ${CMAKE_MATCH_1}")
    endif()
  elseif(line MATCHES "^\\[")
    # The link references at the end.
    quib_end_release()
  else()
    quib_end_item()
  endif()
endforeach()
quib_end_release()

if(QUIB_RELEASE_DATE STREQUAL "")
  message(FATAL_ERROR "CHANGELOG.md has no entry \"## [${PROJECT_VERSION}] - YYYY-MM-DD\"")
endif()
foreach(output QUIB_METAINFO_RELEASES QUIB_DEBIAN_CHANGELOG)
  string(REPLACE "<semicolon>" ";" ${output} "${${output}}")
  string(REPLACE "&lt;semicolon&gt;" ";" ${output} "${${output}}")
endforeach()
