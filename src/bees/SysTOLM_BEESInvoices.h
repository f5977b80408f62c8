#pragma once
#include <string>

#include "bees/BeesPush.h"

namespace bees::invoices {

// The invoice push: "BEEIVA" posts an invoice of a BEES retailer (entity INVOICES, status
// "CLOSED") and queues an order update ("BEEODU") for the sales order it was made from;
// "BEEIVU" patches the invoice's status to "OPEN".
class TInvoices : public BeesUnit {
public:
    explicit TInvoices(host::Server& S) : BeesUnit(S) {}
    bool Process() override;

private:
    bool LoadInvoices();
    bool ValidateSalesOrder();
    bool BuildInvoicesPayload();
    Json BuildInvoiceItems();
    bool BuildInvoicesStatusPayload();
    bool WriteOrderUpdateTrigger();
    bool SendInvoices(const Json& invoices, const std::string& method);

    bool orderUpdatePending(bool& pending);
};

}  // namespace bees::invoices
