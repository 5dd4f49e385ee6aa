# The README's pictures of the reader, made from the scripts in screenshots/:
#   NAME.steps      -> NAME.png, the screen the script ends on, mouse pointer shown
#   NAME.gif.steps  -> NAME.gif, the whole run as a person watched it, looping
# Run as a script: cmake -DREPLAY=nocturnix-replay -DISSUE=issue-folder
#                        -DSCRIPTS=screenshots-folder -DOUT=folder -P screenshots.cmake
# The `screenshots` target writes into docs/pictures; a test writes into a temporary
# folder and compares.
foreach(var REPLAY ISSUE SCRIPTS OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "screenshots.cmake: -D${var}=... is missing")
  endif()
endforeach()

file(GLOB scripts ${SCRIPTS}/*.steps)
file(MAKE_DIRECTORY ${OUT})
foreach(script ${scripts})
  get_filename_component(file ${script} NAME)
  if(file MATCHES "^(.+)\\.gif\\.steps$")
    set(outputs --record ${OUT}/${CMAKE_MATCH_1}.gif --loop)
  else()
    string(REGEX REPLACE "\\.steps$" "" name ${file})
    set(outputs --pointer --png ${OUT}/${name}.png)
  endif()
  execute_process(COMMAND ${REPLAY} --dir ${ISSUE} --script ${script} ${outputs}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${file}: nocturnix-replay failed (${status})")
  endif()
endforeach()
