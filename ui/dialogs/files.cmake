# The document form, detail and relations dialog bodies and their parts.
list(APPEND KAVELO_QML_FILES
  dialogs/DialogShell.qml
  dialogs/DialogHeader.qml
  dialogs/DialogDivider.qml
  dialogs/PlainComboBox.qml
  dialogs/DocumentForm.qml
  dialogs/DocumentFormField.qml
  dialogs/DocumentFormMessage.qml
  dialogs/DocumentFormHint.qml
  dialogs/RerunRecognitionButton.qml
  dialogs/RemoveAttachmentButton.qml
  dialogs/DocumentDetail.qml
  dialogs/DetailFieldRow.qml
  dialogs/DetailNoRelations.qml
  dialogs/DetailRelationRow.qml
  dialogs/OpenAttachmentButton.qml
  dialogs/SaveAttachmentButton.qml
  dialogs/RelationsEditor.qml
  dialogs/RelationRow.qml
  dialogs/RelationsEmptyState.qml
)
