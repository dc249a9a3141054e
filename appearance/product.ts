// The product as the user interface names it, and its branding: the one place to change when the
// product is branded anew. The version is not here: it comes from the core (built from
// package.json), the same text that documents carry.

export const PRODUCT_NAME = 'Tavrin';

// The product icon, served beside the page; the About dialog and the brand button show it.
export const PRODUCT_ICON = 'tavrin-icon.png';

// Lines of the About dialog, top to bottom below the version.
export const MAKER_LINE = 'Made by Corvane.';
export const RIGHTS_NOTICE = '© Corvane. All rights reserved.';
export const FAMILY_LINE = 'Tavrin is part of the Corvane family of apps.';

// The maker's web site: the About dialog's link button shows this text and opens it.
export const WEB_ADDRESS = 'https://www.example.com/';
