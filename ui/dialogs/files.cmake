# The document form, detail and relations dialog bodies and their parts.
list(APPEND KAVELO_QML_FILES
  dialogs/DocumentForm.qml
  dialogs/DocumentDetail.qml
  dialogs/RelationsEditor.qml
)
