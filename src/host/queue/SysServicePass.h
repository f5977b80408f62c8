#pragma once

namespace host {

struct Server;
class TfrmMAIN000;

// The service pass: what every tick of the main window's timer runs while the timer is off.

// One walk over the service rows read at start-up (TcData::qryServices): for each row its
// settings, the interval panel, Process_Service and a 50 ms pause; the walk ends early when
// Stop was pressed. It leaves sInterval at the last processed row's RunInterval0 (1 second
// when that is 0 or less), for the tick to re-arm the timer with; a pass that cannot connect the
// common database processes no row and leaves the last service row's.
void Process_AllServices(TfrmMAIN000& form);

// One service row: connect the store and head-office databases, log into the company, run
// the head-office pass, queue the stock-balance trigger when it is due, run the store pass,
// close both connections. A failed connection or login is logged and ends the row's work;
// nothing leaves it. Always true.
bool Process_Service(TfrmMAIN000& form);

// Queues one "STKBLD" row (today's stock-balance changes) in the store's own queue; false
// when the insert failed (reported by the executor).
bool Write_STKBLD_Trigger(Server& S);

// Makes the timer ticks of this Server run Process_AllServices.
void installServicePass(Server& S);

}  // namespace host
