// The catalogue editors: the index window of entries and the item, NPC, shop and spell editors.
#pragma once

#include <string>
#include <vector>

class QDialog;

// Shows frmIndex (not modal) holding exactly these lines, the first one selected. A second call
// while it is shown refills the same window.
void ShowCatalogueIndex(const std::vector<std::string>& lines);
// The index window while it is shown, else nullptr.
QDialog* CatalogueIndexWindow();
// Destroys the index window, shown or on its way out, when there is one (the registry's unload).
void UnloadCatalogueIndex();
// Each shows its editor modally for the entry chosen in the index window and returns when it
// closes; an entry number outside the catalogues opens nothing.
void OpenItemEditor();
void OpenNpcEditor();
void OpenShopEditor();
void OpenSpellEditor();
