// The account client's dependencies inside the desktop program. Requests to the account service
// go through the host (qv_account_request): the page runs at tavrin://app, and the host reaches
// only the account origin, over HTTPS with verified certificates, with no cookies and no headers
// but the authorization and the JSON body's type.

import { invoke, listen } from '../app/host_bridge';
import type { AccountDeps, ServiceResponse } from './account_types';
import { openWebAddress } from '../appearance/open_web_address';

export function hostAccountDeps(): AccountDeps {
  return {
    invoke,
    listen,
    openUrl: openWebAddress,
    fetch: (url, init) =>
      invoke<ServiceResponse>('qv_account_request', {
        url,
        method: init.method,
        authorization: init.headers.authorization ?? '',
        body: init.body ?? '',
      }),
    storage: (() => {
      try {
        return window.localStorage;
      } catch {
        return null;
      }
    })(),
  };
}
