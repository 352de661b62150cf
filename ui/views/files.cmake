# The document list, dashboard, classification, trash and quick-search views.
list(APPEND KAVELO_QML_FILES
  views/AgencyColumnHeader.qml
  views/CategoryCard.qml
  views/CategoryCardFiller.qml
  views/CategoryCardRight.qml
  views/CategoryEntry.qml
  views/CategoryPage.qml
  views/DashboardCards.qml
  views/DashboardStat.qml
  views/DocumentListPage.qml
  views/DocumentRow.qml
  views/DocumentRowAgencyCell.qml
  views/DocumentRowFileBadge.qml
  views/DocumentTable.qml
  views/DocumentTableEmpty.qml
  views/DocumentTableFrame.qml
  views/EmptyTrashButton.qml
  views/FilterComboBox.qml
  views/ListPageNotice.qml
  views/SearchClearButton.qml
  views/SearchPopup.qml
  views/TrashEmptyState.qml
  views/TrashList.qml
  views/TrashPage.qml
  views/TrashRow.qml
)
