list(APPEND KAVELO_QML_FILES
  views/DocumentListPage.qml
  views/CategoryPage.qml
  views/TrashPage.qml
  views/SearchPopup.qml
)
