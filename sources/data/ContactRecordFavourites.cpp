#include "data/ContactRecord.h"

#include "app/LanguageTable.h"
#include "app/Resources.h"
#include "data/CategoryDatabase.h"
#include "data/Poom.h"
#include "platform/com/ComPtr.h"
#include "platform/pim/pim.h"

void ContactRecord::SyncFavouritesCategory()
{
    if (IsSim())
        return;
    const std::u16string name = GetLanguageString(StringId::FavouritesCategory);
    if (name.empty())
        return;
    const CategoryRecord* category = CategoryDatabase::FindByName(name);
    const bool member = category && category->members.contains(this);
    const bool favourite = FavouriteCount() > 0;
    if (member == favourite)
        return;
    IPOutlookApp* application = Poom::Application();
    platform::ComPtr<IDispatch> found;
    platform::ComPtr<IItem> item;
    if (!application || FAILED(application->GetItemFromOid(id, found.Out())) ||
        FAILED(found->QueryInterface(IID_IItem, item.OutVoid())))
        return;
    if (favourite)
        item->AddCategory(name.c_str());
    else
        item->RemoveCategory(name.c_str());
    item->Save();
}
