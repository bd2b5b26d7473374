// The catalogue editors: the index window of entries and the item, NPC, shop and spell editors.
#pragma once

#include <string>
#include <vector>

// Shows frmIndex (not modal) holding exactly these lines, the first one selected.
void ShowCatalogueIndex(const std::vector<std::string>& lines);
// Each shows its editor modally for the entry chosen in the index window and returns when it
// closes.
void OpenItemEditor();
void OpenNpcEditor();
void OpenShopEditor();
void OpenSpellEditor();
