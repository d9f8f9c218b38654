# C++ enums written out for the page's JavaScript, so that the numbers both sides use are written
# once, in the C++ header.

# quorenta_js_enum(HEADER ENUM JS_NAME OUT_VAR): appends to OUT_VAR a js-library entry `$JS_NAME: {Name: n, ...}`
# for `enum class ENUM` in HEADER; values as C++ gives them (explicit `= n`, else one more than the last).
function(quorenta_js_enum header enum js_name out_var)
  file(READ ${header} text)
  # Comments out, then the enum's body.
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  if(NOT text MATCHES "enum class ${enum}[^{]*{([^}]*)}")
    message(FATAL_ERROR "No enum class ${enum} in ${header}")
  endif()
  string(REGEX REPLACE "[ \t\r\n]" "" body "${CMAKE_MATCH_1}")
  string(REPLACE "," ";" entries "${body}")
  set(value -1)
  set(js "")
  foreach(entry IN LISTS entries)
    if(entry STREQUAL "")
      continue()
    endif()
    if(entry MATCHES "^([A-Za-z_][A-Za-z0-9_]*)=([0-9]+)$")
      set(name ${CMAKE_MATCH_1})
      set(value ${CMAKE_MATCH_2})
    elseif(entry MATCHES "^([A-Za-z_][A-Za-z0-9_]*)$")
      set(name ${CMAKE_MATCH_1})
      math(EXPR value "${value} + 1")
    else()
      message(FATAL_ERROR "Cannot read the entry '${entry}' of ${enum} in ${header}")
    endif()
    string(APPEND js "${name}: ${value}, ")
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
  set(${out_var} "${${out_var}}  $${js_name}: {${js}},\n" PARENT_SCOPE)
endfunction()
