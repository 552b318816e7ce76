// The save steps of the print options (saveprintoptions.h).

#include "editor/saveprintoptions.h"

namespace editor::printoptions {

namespace {

// What the print options' "Печатать:" choice is stored as.
int printedCards(const SaveContext &save)
{
    // Selected cards give 1 and a group 2; everything else gives 3, even when no option is
    // checked.
    return save.checked(u"selectedCards") ? 1 : save.checked(u"groupCards") ? 2 : 3;
}

}  // namespace

SaveResult printChoiceChecks(SaveContext &save)
{
    // Tested first because printedCards would turn a missing choice into 3, the value for all
    // cards.
    if (!save.checked(u"selectedCards") && !save.checked(u"groupCards") && !save.checked(u"allCards"))
        return passed(save.refuse(QStringLiteral("Необходимо выбрать параметр печати в разделе \"Печатать:\"!")));
    return SaveResult::Saved;
}

void printOptions(SaveContext &save)
{
    // The flags are stored as -1 for checked and 0 for unchecked, while "out" takes 1 for per100
    // and 2 otherwise.
    save.db.execute(QStringLiteral("update INF set allPrint = ?, vloj = ?, genVloj = ?, \"out\" = ? where IDLU = 1"),
                    {printedCards(save), save.checked(u"vloj") ? -1 : 0, save.checked(u"genVloj") ? -1 : 0, save.checked(u"per100") ? 1 : 2});
}

void cardPrintOptions(SaveContext &save)
{
    // Updates the choice of cards alone and leaves the other print columns as they were.
    save.db.execute(QStringLiteral("update INF set allPrint = ? where IDLU = 1"), {printedCards(save)});
}

}  // namespace editor::printoptions
