# The main window's own parts: sidebar, header, toast, update banner, confirmation dialog and
# the hosts of the three dialog bodies.
list(APPEND KAVELO_QML_FILES
  window/SidebarNavItem.qml
  window/SidebarNavLabel.qml
  window/SidebarNavCount.qml
  window/SidebarBrand.qml
  window/SidebarToggle.qml
  window/SidebarExpandButton.qml
  window/SearchActiveDot.qml
  window/StatusToast.qml
  window/UpdateBanner.qml
  window/UpdateNowButton.qml
  window/ConfirmDialog.qml
  window/ConfirmCancelButton.qml
  window/DocumentFormDialog.qml
  window/DocumentDetailDialog.qml
  window/RelationsDialog.qml
)
