// The catalogue editors. Their windows come with the editors; until then these do nothing.
#include "client/editors/catalogue_editors.h"

void ShowCatalogueIndex(const std::vector<std::string>&) {}  // will fill lstIndex and show frmIndex

void OpenItemEditor() {}  // will show the item editor modally for EditedRecordIndex

void OpenNpcEditor() {}  // will show the NPC editor modally for EditedRecordIndex

void OpenShopEditor() {}  // will show the shop editor modally for EditedRecordIndex

void OpenSpellEditor() {}  // will show the spell editor modally for EditedRecordIndex
