# The settings page and its parts.
list(APPEND KAVELO_QML_FILES
  settings/BackupStatusLine.qml
  settings/CategoryListRow.qml
  settings/FieldListRow.qml
  settings/InstallUpdateButton.qml
  settings/OcrStatusLine.qml
  settings/SettingsCard.qml
  settings/SettingsHeading.qml
  settings/SettingsListCard.qml
  settings/SettingsPage.qml
  settings/TypeListRow.qml
)

# The about line's values are fixed when the program is configured.
set(KAVELO_ABOUT_PRODUCT "Kavelo – Kho tài liệu cá nhân" CACHE STRING "Product name in the about line")
set(KAVELO_ABOUT_AUTHOR "Nhóm phát triển Kavelo" CACHE STRING "Author in the about line")
set(KAVELO_ABOUT_UNIT "Bộ phận Công nghệ thông tin" CACHE STRING "Author's unit in the about line")
set(KAVELO_ABOUT_PHONE "Hỗ trợ: 1900 0000" CACHE STRING "Support telephone in the about line")
string(TIMESTAMP KAVELO_BUILD_DATE "%d/%m/%Y")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/settings/BuildInfo.qml.in
               ${CMAKE_CURRENT_BINARY_DIR}/settings/BuildInfo.qml @ONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/settings/BuildInfo.qml PROPERTIES
  QT_RESOURCE_ALIAS settings/BuildInfo.qml
  QT_QML_SINGLETON_TYPE TRUE)
list(APPEND KAVELO_QML_FILES ${CMAKE_CURRENT_BINARY_DIR}/settings/BuildInfo.qml)
