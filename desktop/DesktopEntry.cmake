# Writes the desktop entry at install time, when the program's path is known. Exec holds that path as one
# quoted argument: inside the quotes \ " ` $ take a backslash, then every backslash is doubled once more as
# in any string value of the file, and % is doubled so that it is no field code.
set(exec "${ORVANEL_PROGRAM}")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\"" "\\\"" exec "${exec}")
string(REPLACE "`" "\\`" exec "${exec}")
string(REPLACE "$" "\\$" exec "${exec}")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
set(ORVANEL_EXEC "\"${exec}\"")
configure_file("${ORVANEL_DESKTOP_IN}" "${ORVANEL_DESKTOP}" @ONLY)
