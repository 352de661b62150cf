# Shared small components, the palette and the icon set.
list(APPEND KAVELO_QML_FILES
  controls/Theme.qml
  controls/IconTable.qml
  controls/AppText.qml
  controls/AppIcon.qml
  controls/IconButton.qml
  controls/ActionButton.qml
  controls/ActionButtonIcon.qml
  controls/ActionButtonLabel.qml
  controls/TextEditMenu.qml
  controls/AppTextField.qml
  controls/AppTextArea.qml
)
set_source_files_properties(controls/Theme.qml controls/IconTable.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
