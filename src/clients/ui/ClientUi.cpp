#include "ClientUi.h"

#include "app/Environment.h"
#include "app/ui/GuiPrompter.h"
#include "product/ProductDb.h"

#include <memory>

namespace ance {
namespace {

struct OpenSession {
    std::unique_ptr<Db> client;
    std::unique_ptr<ProductDb> product;
    std::unique_ptr<ClientSession> session;
};

OpenSession& openSession()
{
    static OpenSession open;
    return open;
}

} // namespace

ClientSession& uiSession()
{
    OpenSession& open = openSession();
    if (!open.session) {
        open.client = std::make_unique<Db>(appState().databases.client);
        open.product = std::make_unique<ProductDb>(appState().databases.product);
        open.session = std::make_unique<ClientSession>(ClientSession{*open.client, *open.product, loadedPlan()});
    }
    return *open.session;
}

void closeUiSession()
{
    OpenSession& open = openSession();
    open.session.reset();
    open.product.reset();
    open.client.reset();
}

bool guarded(const std::function<void()>& operation)
{
    try {
        operation();
        return true;
    } catch (const DbError& error) {
        guiPrompter().showMessage(error.message(), 48, {});
    }
    return false;
}

} // namespace ance
