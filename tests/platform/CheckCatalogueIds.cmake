# Every English message id the sources hand to the catalogue has an entry in
# the game program's catalogue. The ids are taken by xgettext from the literal
# arguments of translate and translateW, of the messageId mark
# (platform/i18n/MessageId.h), of the scenario machine's logError and of its
# faults (VMException, raise), whose texts its evaluator translates.
#
#   cmake -DSOURCE_ROOT=<tree> -DFOLDERS=<a,b,...> -DPO=<file.po> -DWORK_DIR=<dir> -P CheckCatalogueIds.cmake
#
# The folders are searched at the time of the check, so sources added later
# are covered without a change here.

foreach(v SOURCE_ROOT FOLDERS PO WORK_DIR)
  if(NOT DEFINED ${v})
    message(FATAL_ERROR "CheckCatalogueIds.cmake needs -D${v}=...")
  endif()
endforeach()

find_program(XGETTEXT xgettext)
find_program(MSGMERGE msgmerge)
find_program(MSGATTRIB msgattrib)
if(NOT XGETTEXT OR NOT MSGMERGE OR NOT MSGATTRIB)
  message(FATAL_ERROR "xgettext, msgmerge and msgattrib (Debian package gettext) are needed")
endif()

string(REPLACE "," ";" folders "${FOLDERS}")
set(sources)
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE found RELATIVE ${SOURCE_ROOT} ${SOURCE_ROOT}/${folder}/*.cpp ${SOURCE_ROOT}/${folder}/*.h)
  list(APPEND sources ${found})
endforeach()
list(SORT sources)
list(LENGTH sources count)
if(count EQUAL 0)
  message(FATAL_ERROR "no sources found below ${SOURCE_ROOT} in ${FOLDERS}")
endif()

file(MAKE_DIRECTORY ${WORK_DIR})
set(list_file ${WORK_DIR}/sources.txt)
set(ids ${WORK_DIR}/ids.pot)
set(merged ${WORK_DIR}/merged.po)
set(missing ${WORK_DIR}/missing.po)
list(JOIN sources "\n" lines)
file(WRITE ${list_file} "${lines}\n")
file(REMOVE ${ids} ${merged} ${missing})

# --keyword alone drops xgettext's own default keywords (gettext, _ ...).
execute_process(
  COMMAND ${XGETTEXT} --language=C++ --from-code=UTF-8 --directory=${SOURCE_ROOT} --files-from=${list_file}
    --keyword --keyword=translate --keyword=translateW --keyword=messageId --keyword=logError
    --keyword=VMException --keyword=raise --force-po --output=${ids}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "xgettext failed:\n${out}${err}")
endif()

execute_process(
  COMMAND ${MSGMERGE} --quiet --no-fuzzy-matching --output-file=${merged} ${PO} ${ids}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "msgmerge failed:\n${out}${err}")
endif()

# Writes the file only when some id has no translation.
execute_process(
  COMMAND ${MSGATTRIB} --untranslated --no-obsolete --output-file=${missing} ${merged}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "msgattrib failed:\n${out}${err}")
endif()
if(EXISTS ${missing})
  file(READ ${missing} text)
  message(FATAL_ERROR "message ids without an entry in ${PO} (the header aside):\n${text}")
endif()
message(STATUS "${count} sources: every message id has an entry in ${PO}")
